#pragma once

// Puts every window class the program has into the window registry, so that the control panel's
// commands open them (a command whose window is not registered stays disabled), and installs the
// note editor that the form toolbars' notes menus open.
void RegisterVelmoraWindowClasses();

// Hands the room book, recipe costing and client records to the core's rules, before any rule
// can run that needs them.
void InstallVelmoraHooks();
