// The yardstick for whole-process timing: a program built with the same toolchain
// and flags as quorvel.exe that does nothing, so the difference is our own cost.
int main() { return 0; }
