// Preparation of compiled formula programs for the evaluator
// (cFormulas::Evaluate, defined with the stack machine in FormulaMachine.cpp).
#pragma once

struct FormulaProgram;

// Builds program.steps from its instructions and constants (after a
// successful compilation), combining each push with the operation on two
// operands that directly follows it.
void PrepareFormulaProgram(FormulaProgram& program);
