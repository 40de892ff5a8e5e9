// Leak reports the test programs leave out. OpenSSL gives each thread that hashes a small state
// block, freed when the thread ends; a pool thread still parked when the program exits loses it
// to OpenSSL's own exit clean-up, and LeakSanitizer then reports it, although nothing of ours
// leaked. Only that library's allocations are left out.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libcrypto.so\n";
}
