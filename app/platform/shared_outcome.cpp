// The notifier's signal is generated from the header.
#include "platform/shared_outcome.h"
