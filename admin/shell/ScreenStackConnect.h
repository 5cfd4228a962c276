#pragma once
// Hands the screen stack the shell's connect-button event, so a stack loads "Screen_Intro" when
// the shell's connect button is pressed. The host installs it at start.
namespace virel::admin {

void InstallScreenStackShell();

}  // namespace virel::admin
