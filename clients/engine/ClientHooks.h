#pragma once

// Hands the client records' rules to the core's rules (vcore::ClientHooks) and installs the group
// totals behind the order editors' group hook.
void InstallClientHooks();
