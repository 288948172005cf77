#include "app/startup.h"
#include "platform/app.h"

int main(int argc, char** argv) { return plat::RunProgram(argc, argv, ProgramMain); }
