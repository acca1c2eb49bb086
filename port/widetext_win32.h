// The seam's UTF-8 texts and the wide texts of the Windows API.
#pragma once

#include <string>
#include <string_view>

namespace lpt {

// Malformed UTF-8 becomes U+FFFD, which names no file: the call it is handed
// to then fails instead of reaching another file.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// The running program's full path (GetModuleFileNameW), empty when the
// system does not give it.
std::wstring ExecutablePathWide();

}  // namespace lpt
