#include "definitions/definitions.hpp"
