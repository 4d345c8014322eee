// Report logic that includes a screen.
#include "calculation/lookups.h"
#include "report/ui/view.h"
