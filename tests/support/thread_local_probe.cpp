// A library loaded at run time whose thread-local slot lives in glibc's
// dynamic thread-local storage: the block is allocated by the first access of
// each thread, through __tls_get_addr.
extern "C" {

__attribute__((visibility("default"))) void** qx7kThreadLocalSlot() {
    static thread_local void* slot = nullptr;
    return &slot;
}
}
