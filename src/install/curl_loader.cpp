// libcurl is opened on the first transfer instead of being linked. Linked, it and the two dozen libraries it
// needs (TLS, Kerberos, LDAP, SSH, IDN, ...) are mapped and relocated at every start, which took longer than
// building the whole window, for a library that only the installer uses. The functions below stand in for
// libcurl's own under their names and forward to the library once it is open; each function the program
// calls needs its line here.
#ifdef BRAMBIX_CURL_LIBRARY

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <QtGlobal>

#include <cstdarg>
#include <dlfcn.h>

namespace {

struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_version_info) versionInfo = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
};

template <class F> void find(void *library, F &function, const char *name) {
    function = reinterpret_cast<F>(dlsym(library, name));
}

// Opened once, by whichever thread asks first. Without the library every call fails as libcurl's own do
// when it cannot start (a null handle, CURLE_FAILED_INIT), and the transfer says so.
const Curl &curl() {
    static const Curl loaded = [] {
        Curl c;
        void *library = dlopen(BRAMBIX_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            qWarning("cannot open %s: %s", BRAMBIX_CURL_LIBRARY, dlerror());
            return c;
        }
        find(library, c.globalInit, "curl_global_init");
        find(library, c.versionInfo, "curl_version_info");
        find(library, c.easyInit, "curl_easy_init");
        find(library, c.easyCleanup, "curl_easy_cleanup");
        find(library, c.easyPerform, "curl_easy_perform");
        find(library, c.easySetopt, "curl_easy_setopt");
        find(library, c.easyGetinfo, "curl_easy_getinfo");
        return c;
    }();
    return loaded;
}

} // namespace

// The two variadic functions keep libcurl's signatures, whose last named parameter is an enum; clang warns
// about va_start after one, though these enums are int-sized and passed as an int is.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif

extern "C" {

CURLcode curl_global_init(long flags) {
    const auto f = curl().globalInit;
    return f ? f(flags) : CURLE_FAILED_INIT;
}

curl_version_info_data *curl_version_info(CURLversion version) {
    const auto f = curl().versionInfo;
    return f ? f(version) : nullptr;
}

CURL *curl_easy_init() {
    const auto f = curl().easyInit;
    return f ? f() : nullptr;
}

void curl_easy_cleanup(CURL *easy) {
    if (const auto f = curl().easyCleanup)
        f(easy);
}

CURLcode curl_easy_perform(CURL *easy) {
    const auto f = curl().easyPerform;
    return f ? f(easy) : CURLE_FAILED_INIT;
}

// The option's number tells the type of its one argument, as libcurl itself reads it.
CURLcode curl_easy_setopt(CURL *easy, CURLoption option, ...) {
    const auto f = curl().easySetopt;
    if (!f)
        return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = f(easy, option, va_arg(arguments, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        result = f(easy, option, va_arg(arguments, void *));
    else if (option < CURLOPTTYPE_OFF_T) // every callback type has the one representation of a function pointer
        result = f(easy, option, va_arg(arguments, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        result = f(easy, option, va_arg(arguments, curl_off_t));
    else
        result = f(easy, option, va_arg(arguments, void *));
    va_end(arguments);
    return result;
}

// Every piece of information is written through one pointer.
CURLcode curl_easy_getinfo(CURL *easy, CURLINFO info, ...) {
    const auto f = curl().easyGetinfo;
    if (!f)
        return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, info);
    void *out = va_arg(arguments, void *);
    va_end(arguments);
    return f(easy, info, out);
}

} // extern "C"

#endif
