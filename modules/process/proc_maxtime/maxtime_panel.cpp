// TimeLimit settings panel: the time in a spin box (Qt, kept apart from the exports).
#include "timed_pulse_panel.h"
