// Platform layer for the few operating-system questions and actions of the platform services:
// the machine's identifier, the user's locale, the system version, whether a network is up,
// and starting a program detached from the runner. platform/system/posix implements them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

// The machine's stable identifier (a hexadecimal text); false when the system has none.
bool System_MachineId(char* out, size_t room);
// The user's language (ISO 639 letters) and country (ISO 3166 letters) from the locale the user
// chose (the environment); empty texts when none is set or it is the plain C locale.
void System_UserLocale(char language[16], char region[16]);
// The kernel's version as major * 65536 + minor; -1 when unknown.
int64_t System_Version();
// True when an interface other than loopback is up and has an address.
bool System_IsNetworkConnected();
// Starts the program named argv[0] (looked up on PATH) with the argument vector, never through
// a shell, and does not wait for it (it is reaped when it ends). False with the system error in
// *error when it could not be started.
bool Process_SpawnDetached(const char* const* argv, int* error);

}  // namespace plat
