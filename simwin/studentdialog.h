// Whose report the simulator window writes: the student's name and group,
// asked in a small dialog and remembered between the program's runs.
#pragma once

#include <optional>

#include "labreport.h"

class QWidget;

// The name and group the last dialog was answered with, in the user's
// settings; empty ones before the first.
TStudent RememberedStudent();
void RememberStudent(const TStudent& student);

// Asks for the name and group ("StudentDialog"), proposing `proposed`; the
// answer, or none when the user cancelled. The answer is remembered.
std::optional<TStudent> AskStudent(QWidget* parent, const TStudent& proposed);
