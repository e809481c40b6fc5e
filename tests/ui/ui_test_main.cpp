// Runs the UI tests inside one QApplication and with one application object, as the program does.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "app/converter_app.h"
#include "tests/ui/ui_test_support.h"

int main(int argc, char** argv) {
  // Headless unless the caller chose a platform.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  CConverterApp app;
  app.SetNamesFromModulePath(quorvel::test::kModulePath);
  return RUN_ALL_TESTS();
}
