#pragma once
// Why a question cannot be asked, and why a rod or a question has no answer,
// in English, from the table of words: what rodtemp-cli, its batch, the
// Python module and the page's questions panel say. Numbers are written by
// `number` (the shortest text by default, a culture's figures where the
// caller shows one); units come from text/.

#include <functional>
#include <string>

#include "numeric/question/domain.hpp"
#include "numeric/question/question.hpp"

namespace rodtemp {

using NumberWriter = std::function<std::string(double)>;

// The unit each quantity is given and found in: "W/m³", "W/m", "m", "°C";
// in ASCII ("W/m3") for JSON.
const char* unitOf(Unknown u);
const char* asciiUnitOf(Unknown u);

// "q (W/m³)", and the five so named, as a sentence lists them.
std::string namedWithUnit(Unknown u);
std::string allNamedWithUnits();

// The problem as a sentence naming what the question needs; with the
// question, the chain's problems name its numbers too.
std::string problemText(const QuestionProblem& problem);
std::string problemText(const QuestionProblem& problem, const Question& question);

// The reason in a few words, without the rod's numbers.
const char* reasonText(NoSolutionReason reason);

// "no physical solution: " and why, for a reason other than none, with how
// far the rod is past the limit it crosses.
std::string noSolutionText(NoSolutionReason reason, const TypedRod& rod, const NumberWriter& number = shortestText);

// The same for any question's answer without a value.
std::string noAnswerText(const Question& question, const Answer& answer, const NumberWriter& number = shortestText);

}  // namespace rodtemp
