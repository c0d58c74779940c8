// The shell link COM class behind the shortcut's link object.
#ifdef _WIN32

#include "shortcut/shortcut.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

namespace shortcut {

// Declared here because shortcut.h does not declare it.
std::wstring widen(const std::string &text);

namespace {

// Owns one reference to the shell's link object. If creating it failed, the pointer stays null,
// each setter returns false and save reports the reason. Create and destroy it on the same thread,
// since COM is started and ended per thread.
class ComShellLink : public ShellLink {
public:
    // A thread that already has COM in the same mode also reports success, and that call must be
    // balanced as well; a thread in another mode reports failure and must not be.
    ComShellLink() {
        // The caller's thread may already have COM; only a successful start here is undone later.
        m_comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void **>(&m_link))))
            m_link = nullptr;
    }
    ~ComShellLink() override {
        // The link must be released before COM is shut down.
        if (m_link)
            m_link->Release();
        if (m_comStarted)
            CoUninitialize();
    }
    bool setPath(const std::string &target) override {
        // The temporary wide string lives until the end of the full expression, so the pointer is
        // valid during the call.
        return m_link && SUCCEEDED(m_link->SetPath(widen(target).c_str()));
    }
    bool setWorkingDirectory(const std::string &folder) override {
        return m_link && SUCCEEDED(m_link->SetWorkingDirectory(widen(folder).c_str()));
    }
    bool setDescription(const std::string &text) override {
        return m_link && SUCCEEDED(m_link->SetDescription(widen(text).c_str()));
    }
    bool setIconLocation(const std::string &path, int index) override {
        return m_link && SUCCEEDED(m_link->SetIconLocation(widen(path).c_str(), index));
    }
    bool save(const std::string &linkPath, std::string *error) override {
        if (!m_link) {
            if (error)
                *error = "the shell link object could not be created";
            return false;
        }
        IPersistFile *file = nullptr;
        // Saving goes through a second interface of the same object; the query adds a reference,
        // hence the Release below.
        HRESULT hr = m_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file));
        if (SUCCEEDED(hr)) {
            hr = file->Save(widen(linkPath).c_str(), FALSE);
            file->Release();
        }
        // The code appears as a signed decimal: access denied, 0x80070005, reads -2147024891.
        if (FAILED(hr) && error)
            *error = "the shell link could not be saved (error " + std::to_string(static_cast<long>(hr)) + ")";
        return SUCCEEDED(hr);
    }

private:
    IShellLinkW *m_link = nullptr;
    bool m_comStarted = false;
};

} // namespace

std::unique_ptr<ShellLink> createShellLink() {
    return std::make_unique<ComShellLink>();
}

} // namespace shortcut

#endif
