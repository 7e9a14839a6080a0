#pragma once
#include <windows.h>

#include <type_traits>

// The entry points of the product's helper libraries, as the engine calls them and as the product's
// libraries define them. Every one is standard-call: a 32-bit caller and library that disagree on it
// corrupt the stack on return, which no 64-bit run can show. Each library that defines one asserts its
// own type against these, and the i686 build checks the decorations of the definitions.

// "Uninst" of call-program, file_pe and protection libraries, a call-program item's own export and
// "Start4RunDll": the argument text.
using SingleArgumentExport = void(WINAPI*)(const wchar_t* argument);
// "Uninst" of run-list libraries: argument, answer buffer, its size in characters; a positive result asks
// for a second call with that many characters plus one.
using AnsweringExport = int(WINAPI*)(const wchar_t* argument, wchar_t* buffer, int bufferChars);

static_assert(std::is_same_v<SingleArgumentExport, void(__stdcall*)(const wchar_t*)>,
              "helper exports are standard-call");
static_assert(std::is_same_v<AnsweringExport, int(__stdcall*)(const wchar_t*, wchar_t*, int)>,
              "helper exports are standard-call");
