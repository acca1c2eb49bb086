// Where the Windows tests find the programs they run and where they prepare
// the folders those programs run from.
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
std::string MakeScenarioFolder(const std::string& name, const std::vector<std::string>& files);

bool FileExists(const std::string& path);

// Case-insensitive comparison, as Windows compares file names.
bool SameFileName(const std::string& a, const std::string& b);
