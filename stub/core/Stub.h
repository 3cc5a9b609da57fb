// Program start of packstub: the package information of its own file, the start and exit lines
// of the debug output and the run log, the decision of this process's role (setup stub, spanned
// set launcher, plain update agent, X_ update agent) and the exit code.
#pragma once

#include "StubWin.h"

#include <memory>

// Makes the role the status window serves: the setup run, or with agent the update agent (an
// agent package's window ticks the update cycle, whatever its file is named).
using RoleMaker = std::unique_ptr<TStubRole> (*)(bool agent);
std::unique_ptr<TStubRole> MakeStubRole(bool agent);

// The whole run, with the roles makeRole makes; returns the exit code.
int ProgramStart(RoleMaker makeRole);
void DoRunStubWin(RoleMaker makeRole);
// The plain agent makes its X_ copy (unless one runs) and starts it with its requests.
void CreateAndRun_X_Exe();
// The program file (and, when asked, its folder) is removed once the process has ended.
void DeleteMySelf(bool removeFolder);
