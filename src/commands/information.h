#pragma once

#include <string>

namespace scores {

// The information message: three lines separated by a single CR each.
std::string InformationText();

}  // namespace scores
