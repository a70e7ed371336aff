// The coroutine library under one set of names. The libc++ of the browser build's compiler
// has it only as the Coroutines TS (<experimental/coroutine>); its names are brought into std
// there, so that the frame tasks are written once against the standard's.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
