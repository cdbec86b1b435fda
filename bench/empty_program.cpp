// The start floor of the door runs in the whole-run benchmark: a program
// that does nothing, linked as the door is and started by door_runs in the
// same way, 20 times. What its runs take, every door run pays before and
// after its test: the process's creation and end, the C library's own
// start (which surveys the processor) and the first touch of its pages.
int main() { return 0; }
