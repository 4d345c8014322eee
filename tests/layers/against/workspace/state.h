// The survey job of the fixture.
#include "common/text.h"
