#pragma once

// Hands the client records' rules to the core's rules (vcore::ClientHooks).
void InstallClientHooks();
