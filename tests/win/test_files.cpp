/*
 * Prepares the scratch folders that test programs run from and reads back the files those runs
 * leave. Paths travel as UTF-8 strings and are widened at the system calls, so names outside the
 * ANSI code page survive. MakeScenarioFolder resolves its file names against TestProgramFolder and
 * drops their subfolders, so the copies lie side by side.
 */
#include "test_files.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform_portlibrary_win32.h"

#include "widetext_win32.h"

using lpt::Utf8FromWide;
using lpt::WideFromUtf8;

namespace {

// Without a separator, npos + 1 wraps to 0 and the whole name is returned.
std::string FileName(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

}  // namespace

std::string TestProgramFolder() {
    const std::string path = Utf8FromWide(lpt::ExecutablePathWide());
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::string SystemFolder() {
    wchar_t path[MAX_PATH * 4] = {};
    const UINT length = ::GetSystemDirectoryW(path, MAX_PATH * 4 - 1);
    return Utf8FromWide(std::wstring_view(path, length));
}

std::string MakeScenarioFolder(const std::string& name, const std::vector<std::string>& files) {
    wchar_t temp[MAX_PATH * 4] = {};
    ::GetTempPathW(MAX_PATH * 4 - 1, temp);
    const std::string folder = Utf8FromWide(temp) + name + "\\";
    const std::wstring wideFolder = WideFromUtf8(folder);
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((wideFolder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        // The pattern also matches . and .. and subfolders; DeleteFileW refuses directories, so
        // these stay.
        do {
            ::DeleteFileW((wideFolder + found.cFileName).c_str());
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    // Every level of a name with folders in it.
    for (std::size_t cut = wideFolder.find(L'\\', 3); cut != std::wstring::npos;
         cut = wideFolder.find(L'\\', cut + 1)) {
        ::CreateDirectoryW(wideFolder.substr(0, cut).c_str(), nullptr);
    }
    for (const std::string& file : files) {
        ::CopyFileW(WideFromUtf8(TestProgramFolder() + file).c_str(), WideFromUtf8(folder + FileName(file)).c_str(),
                    FALSE);
    }
    return folder;
}

bool FileExists(const std::string& path) {
    // True for a folder as well.
    return ::GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SameFileName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Bytes of UTF-8 letters can be negative as char, which tolower does not accept.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(WideFromUtf8(path).c_str());
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Relative to TestProgramFolder(), as MakeScenarioFolder expects.
std::string StandinLibrary(const std::string& build) { return build + "\\" + lpt::LPT_PORT_LIBRARY_FILE; }
