// The page's WebAssembly module: the answers of page_answers.h as exports for JavaScript. A call takes
// its texts (UTF-8) from the request buffer, one after another, and their lengths as its arguments; it
// leaves its answer in the answer buffer and returns its length. Both buffers are valid until the next
// call.   The layout of e4m3fn: at = qv_request(6); "e4m3fn" written at `at`; n = qv_layout(6); the
// answer is the n bytes at qv_answer(). quorvel.js's Engine makes every call so.
//
// Built as a WASI reactor: the page calls _initialize once, then any export, any number of times.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "web/page_answers.h"

namespace {

std::string request;
std::string answer;

// The texts of the request in order, of the lengths given.
class Texts {
 public:
  std::string_view Next(std::size_t length) {
    const std::string_view text = std::string_view(request).substr(at_, length);
    at_ += length;
    return text;
  }

 private:
  std::size_t at_ = 0;
};

std::size_t Answer(std::string text) {
  answer = std::move(text);
  return answer.size();
}

}  // namespace

extern "C" {

// Room for the next request's texts, `bytes` of them together.
__attribute__((export_name("qv_request"))) char* QvRequest(std::size_t bytes) {
  request.resize(bytes);
  return request.data();
}

__attribute__((export_name("qv_answer"))) const char* QvAnswer() { return answer.data(); }

// Texts: the format, the byte order, the rounding, the text. ExplainAnswer.
__attribute__((export_name("qv_explain"))) std::size_t QvExplain(std::size_t format, std::size_t byte_order,
                                                                 std::size_t rounding, int saturate, std::size_t text) {
  Texts texts;
  quorvel::web::Options options;
  options.format = texts.Next(format);
  options.byte_order = texts.Next(byte_order);
  options.rounding = texts.Next(rounding);
  options.saturate = saturate != 0;
  return Answer(quorvel::web::ExplainAnswer(texts.Next(text), options));
}

// Texts: the format. LayoutAnswer.
__attribute__((export_name("qv_layout"))) std::size_t QvLayout(std::size_t format) {
  Texts texts;
  return Answer(quorvel::web::LayoutAnswer(texts.Next(format)));
}

// No texts. FieldsAnswer.
__attribute__((export_name("qv_fields"))) std::size_t QvFields() { return Answer(quorvel::web::FieldsAnswer()); }

// Texts: the format, the byte order, the ABCD hex digits. PatternInputAnswer.
__attribute__((export_name("qv_pattern_input"))) std::size_t QvPatternInput(std::size_t format, std::size_t byte_order,
                                                                            std::size_t hex, int flip) {
  Texts texts;
  quorvel::web::Options options;
  options.format = texts.Next(format);
  options.byte_order = texts.Next(byte_order);
  const std::string_view digits = texts.Next(hex);
  return Answer(quorvel::web::PatternInputAnswer(digits, flip, options));
}

// formats/ keeps a few caches in thread-local objects. The module is one thread that lives as long as
// the page and is never torn down, so their destructors never run and need no record.
int __cxa_thread_atexit(void (*)(void*), void*, void*) { return 0; }

// The compiler runtime's 128-bit division (the decimal formats' coefficients) was built with the stack
// protector, which wasi-libc does not provide: a guard word, and a trap where a check finds it changed.
std::uintptr_t __stack_chk_guard = 0x5157'5256;
[[noreturn]] void __stack_chk_fail() { __builtin_trap(); }

}  // extern "C"
