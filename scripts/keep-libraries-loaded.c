/* Preloaded into the leak-checked runs of `make asan`: libraries stay mapped until the process
   ends, so that what a GL driver allocated and never freed is still named by its library when
   LeakSanitizer looks at exit (and scripts/lsan-suppressions.txt can name the driver). */
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
