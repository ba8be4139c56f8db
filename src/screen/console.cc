#include "screen/console.h"
