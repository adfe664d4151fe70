// Linked into every program of the sanitizer build only: libraries opened at run time (the
// graphics driver that SDL loads, and what it loads) stay loaded until the process ends, so
// that LeakSanitizer can name them in its reports, and lsan.supp can match them by name.
extern "C" int dlclose(void*)
{
    return 0;
}
