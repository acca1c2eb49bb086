// Where the Windows tests find the programs they run and where they prepare
// the folders those programs run from. Paths are UTF-8, as the port layer's.
#pragma once

#include <string>
#include <vector>

// The folder of the running test program, with its trailing backslash. The
// build puts the scenario program, the stand-in driver and the planted
// library (in its subfolder "planted") beside it.
std::string TestProgramFolder();

// The system directory, without a trailing backslash.
std::string SystemFolder();

// A new, empty folder for one scenario in the session's temporary folder
// (which lies inside the throw-away Wine prefix), with its trailing
// backslash. Holds copies of the given files, named relative to
// TestProgramFolder(); an earlier folder of the same name is emptied first.
// The name may hold folders ("a\\b"): each level is made.
std::string MakeScenarioFolder(const std::string& name, const std::vector<std::string>& files);

bool FileExists(const std::string& path);

// The lines of a text file, without their line ends; none when it cannot be
// read.
std::vector<std::string> ReadLines(const std::string& path);

// The stand-in port library as the build puts it beside the tests, in a
// folder of its own for each of its three builds: "portlibrary" (the whole
// library), "portlibrary-incomplete" (without IsInpOutDriverOpen) and
// "portlibrary-closed" (its driver never open). Each leaves its log,
// LPT_STANDIN_LOG, beside itself.
std::string StandinLibrary(const std::string& build);
constexpr const char* LPT_STANDIN_LOG = "portlibrary.log";

// Case-insensitive comparison, as Windows compares file names.
bool SameFileName(const std::string& a, const std::string& b);
