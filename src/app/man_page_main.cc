// Writes the manual page hv-aggregator(8) to standard output (a build step).

#include <iostream>

#include "app/man_page.h"

int main() { std::cout << hv::app::ManPage(); }
