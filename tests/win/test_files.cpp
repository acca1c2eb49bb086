#include "test_files.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace {

std::string FileName(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

}  // namespace

std::string TestProgramFolder() {
    char path[MAX_PATH * 4] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path - 1);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string SystemFolder() {
    char path[MAX_PATH * 4] = {};
    const UINT length = ::GetSystemDirectoryA(path, sizeof path - 1);
    return std::string(path, length);
}

std::string MakeScenarioFolder(const std::string& name, const std::vector<std::string>& files) {
    char temp[MAX_PATH * 4] = {};
    ::GetTempPathA(sizeof temp - 1, temp);
    const std::string folder = std::string(temp) + name + "\\";
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            ::DeleteFileA((folder + found.cFileName).c_str());
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    ::CreateDirectoryA(folder.c_str(), nullptr);
    for (const std::string& file : files) {
        ::CopyFileA((TestProgramFolder() + file).c_str(), (folder + FileName(file)).c_str(), FALSE);
    }
    return folder;
}

bool FileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool SameFileName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}
