// Lists the shortcuts in a folder for the installer's test: one line per
// .lnk file, "name|target|arguments", in UTF-8, read through the shell's own
// link object as Explorer reads them.
//
//   shortcut_list.exe FOLDER
#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

#include "widetext_win32.h"

namespace {

// The longest path and argument list a shortcut holds.
constexpr int LPT_LINK_TEXT = 32768;

std::string ReadShortcut(IShellLinkW& link, IPersistFile& file, const std::wstring& path) {
    if (FAILED(file.Load(path.c_str(), STGM_READ))) {
        return "(unreadable)";
    }
    std::wstring target(LPT_LINK_TEXT, L'\0');
    std::wstring arguments(LPT_LINK_TEXT, L'\0');
    if (FAILED(link.GetPath(target.data(), LPT_LINK_TEXT, nullptr, SLGP_RAWPATH))) {
        target.clear();
    }
    if (FAILED(link.GetArguments(arguments.data(), LPT_LINK_TEXT))) {
        arguments.clear();
    }
    target.resize(wcslen(target.c_str()));
    arguments.resize(wcslen(arguments.c_str()));
    return lpt::Utf8FromWide(target) + "|" + lpt::Utf8FromWide(arguments);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: shortcut_list FOLDER\n", stderr);
        return 2;
    }
    if (FAILED(::CoInitialize(nullptr))) {
        return 1;
    }
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        std::fputs("no shell link object\n", stderr);
        return 1;
    }
    const std::wstring folder = std::wstring(argv[1]) + L"\\";
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((folder + L"*.lnk").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::printf("%s|%s\n", lpt::Utf8FromWide(found.cFileName).c_str(),
                        ReadShortcut(*link, *file, folder + found.cFileName).c_str());
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    file->Release();
    link->Release();
    ::CoUninitialize();
    return 0;
}
