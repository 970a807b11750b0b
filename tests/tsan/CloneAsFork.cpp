// Linked into every executable of the clang ThreadSanitizer build (scripts/tsan), nowhere else.
//
// QProcess starts its children with clone(CLONE_VM | CLONE_VFORK): the child runs on the
// parent's memory until it calls exec. clang 14's ThreadSanitizer treats every clone as a fork
// and sets the child's thread state up again, which with a shared address space is the parent's
// own state, and the runtime stops in an internal check. The runtime already turns vfork into a
// plain fork for the same reason; this does the same for clone: the child gets its own copy of
// the memory, and the parent goes on without waiting for the exec. QProcess learns of a failed
// exec through its pipe either way.
//
// The runtime's clone is a weak symbol, so this definition takes its place in the executable;
// the runtime's own handling of the fork is kept by calling it.

#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int __interceptor_clone(int (*fn)(void*), void* stack, int flags, void* arg, int* parentTid, void* tls,
                                   pid_t* childTid);

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    auto* parentTid = va_arg(rest, int*);
    auto* tls = va_arg(rest, void*);
    auto* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    if (flags & CLONE_VFORK)
        flags &= ~(CLONE_VM | CLONE_VFORK);
    return __interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
}
