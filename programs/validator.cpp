// The input validator of a task, NAME_input: programs/validator_reads.cpp
// holds the whole run, apart from this process entry, so that the judging
// systems' builds of a door over the task's sources need no second main.
#include "programs/validator.h"

int main(int argc, char** argv) { RunInputValidator(argc, argv); }
