// A library for the tests to place beside a program: one function, whose answer says which file it is.
extern "C" int beside_answer() { return 42; }
