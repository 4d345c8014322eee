// A screen of the fixture, which may include its own logic.
#include "report/report_data.h"
