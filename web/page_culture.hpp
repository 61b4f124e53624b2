#pragma once
// The culture the page reads and shows numbers in; rodtemp_use_culture sets it.

#include "text/culture.hpp"

const rodtemp::text::NumberCulture& pageCulture();
