// Defaults of the sanitizer runtime for every test program of a sanitized build (options given in
// the environment still win). The leak checker's tracking of dynamic thread-local storage misreads
// blocks of the GL driver now and then and crashes at exit; leaks are still found without it.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
