// Message maps: each class that handles messages keeps a table of (message, notification, control ID)
// -> member function, and points to its base class's table. A message goes to the first matching
// entry, searching the class's own table first and then its bases'.
#pragma once

#include <span>
#include <variant>

#include "toolkit/toolkit_types.h"

class QIcon;
// Icons are shared, immutable and never released by their users.
using HICON = const QIcon*;
using HCURSOR = HICON;

class CCmdTarget;

// Handler shapes: commands and most window messages take nothing and return nothing; the drag-icon
// query returns the icon to show.
using CommandHandler = void (CCmdTarget::*)();
using IconQueryHandler = HCURSOR (CCmdTarget::*)();

struct MessageMapEntry {
  UINT message;  // WM_COMMAND or a window message
  UINT code;     // notification code of a command (BN_CLICKED); 0 for window messages
  UINT id;       // control or command ID of a command; 0 for window messages
  std::variant<CommandHandler, IconQueryHandler> handler;
};

struct MessageMap {
  const MessageMap* base;  // the base class's map; null at the root
  std::span<const MessageMapEntry> entries;
};

// Table rows, one builder per kind of entry. GCC 12 does not convert member-function pointers to the
// base's type in constant expressions, so the tables are filled during static initialisation, before
// anything dispatches a message.
//
// A click and a plain command (IDOK, IDCANCEL, ID_HELP) are one kind of entry: the command of an ID
// with the notification code BN_CLICKED, which is 0.
template <class T>
constexpr MessageMapEntry OnBnClicked(UINT id, void (T::*handler)()) {
  return {WM_COMMAND, BN_CLICKED, id, static_cast<CommandHandler>(handler)};
}
template <class T>
constexpr MessageMapEntry OnWmPaint(void (T::*handler)()) {
  return {WM_PAINT, 0, 0, static_cast<CommandHandler>(handler)};
}
template <class T>
constexpr MessageMapEntry OnWmQueryDragIcon(HCURSOR (T::*handler)()) {
  return {WM_QUERYDRAGICON, 0, 0, static_cast<IconQueryHandler>(handler)};
}

class CCmdTarget {
 public:
  CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;
  virtual ~CCmdTarget() = default;

  virtual const MessageMap* GetMessageMap() const;
  // Runs the handler of a command; FALSE when no table of this object has one.
  virtual BOOL OnCmdMsg(UINT id, UINT code);

 protected:
  // The first entry for the message in this object's tables, or null.
  const MessageMapEntry* FindMessageEntry(UINT message, UINT code, UINT id) const;

  // Each class's own table; a derived class's table points to its base's.
  static const MessageMap messageMap;
};
