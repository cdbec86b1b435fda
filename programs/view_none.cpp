// The view of a task that draws no picture of a test (kv_add_task without
// VIEW): its view program still judges tests again for the results page and
// gives its verdict rows, the page's cells carrying the witness alone.
#include "programs/view.h"

const TaskViewMethods kTaskView = {nullptr, nullptr, 0, nullptr};
