// A calculation file that reaches up to the survey job.
#include "workspace/state.h"
