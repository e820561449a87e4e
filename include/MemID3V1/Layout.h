// The layout of the types shared with the host by layout: support for their
// layout checks, and the form of the table entry of their destructors.
#pragma once

#include <cstddef>

// offsetof on classes with a table of virtual operations is supported by the
// compilers this module is built with; the checks rely on it.
#if defined(__GNUC__)
#define MEMID3V1_LAYOUT_CHECKS_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define MEMID3V1_LAYOUT_CHECKS_END _Pragma("GCC diagnostic pop")
#else
#define MEMID3V1_LAYOUT_CHECKS_BEGIN
#define MEMID3V1_LAYOUT_CHECKS_END
#endif

// The layouts the host relies on are those of the 32-bit Windows build.
#if defined(_WIN32) && !defined(_WIN64)
#define MEMID3V1_WIN32_TARGET 1
#else
#define MEMID3V1_WIN32_TARGET 0
#endif

// The entry that stands for a virtual destructor in a table of virtual
// operations (slot 0 of CMemBlock, slot 11 of ITagMemory). The contract's is
// the one of Microsoft's C++ ABI: one entry, the scalar deleting destructor,
//   void* __thiscall ScalarDeletingDestructor(unsigned int flags)
// which runs the destructor of the object's own class, frees its storage when
// bit 0 of flags is set and returns the object; the callee pops flags.
//
// Microsoft's compiler and clang-cl (_MSC_VER) lay out an ordinary virtual
// destructor that way. GCC and clang with a mingw-w64 target follow the GNU
// C++ ABI there and give a virtual destructor two entries (complete and
// deleting), so for them the headers declare the entry explicitly: a
// non-virtual destructor, the virtual ScalarDeletingDestructor (member
// functions are __thiscall on 32-bit mingw-w64 as well) and a destroying
// operator delete, so that `delete p` (and std::unique_ptr) calls the entry
// with flags 1 (a null p, nothing). A class derived from CMemBlock or ITagMemory then adds
// MEMID3V1_SCALAR_DELETING_DESTRUCTOR (below) to its public members. GCC 12
// and clang 14 still warn at such a delete (-Wdelete-non-virtual-dtor,
// -Wdelete-non-abstract-non-virtual-dtor): they do not take the destroying
// operator delete into account. The warning is wrong for these types; this
// project's Windows build turns it off.
//
// Natively (Linux) the types keep an ordinary virtual destructor: every Linux
// C++ compiler follows the Itanium C++ ABI, so that is what a Linux host's
// own declaration of these types gives, and no host with Microsoft's ABI runs
// there.
#if defined(_WIN32) && !defined(_MSC_VER)
#define MEMID3V1_EXPLICIT_DELETING_DESTRUCTOR 1
#else
#define MEMID3V1_EXPLICIT_DELETING_DESTRUCTOR 0
#endif

#if MEMID3V1_EXPLICIT_DELETING_DESTRUCTOR
#if !defined(__cpp_impl_destroying_delete)
// Without it `delete block` would bypass the table entry and free the wrong
// way without a word.
#error "MemID3V1 headers need C++20 (destroying operator delete) with this compiler on Windows: compile with -std=c++20"
#endif
#include <new>

// The body of every scalar deleting destructor: the destructor of T (the
// object's own class), the storage freed when bit 0 of flags is set (by T's
// own operator delete where it declares one, as Microsoft's compiler does,
// else the global one), the object returned.
template <class T>
void* RunScalarDeletingDestructor(T* object, unsigned int flags) {
  object->T::~T();
  if ((flags & 1u) != 0) {
    void* storage = object;
    if constexpr (requires { T::operator delete(storage); }) {
      T::operator delete(storage);
    } else {
      ::operator delete(storage);
    }
  }
  return object;
}

// The entry's override, one line in the public part of each class derived
// from CMemBlock or ITagMemory (a class without it is destroyed as its base).
#define MEMID3V1_SCALAR_DELETING_DESTRUCTOR                     \
  void* ScalarDeletingDestructor(unsigned int flags) override { \
    return RunScalarDeletingDestructor(this, flags);            \
  }
#else
// An ordinary virtual destructor: its overrides need no declaration.
#define MEMID3V1_SCALAR_DELETING_DESTRUCTOR
#endif
