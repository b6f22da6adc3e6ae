// Prints the result text that the calculator shows for field texts read from
// standard input: two lines for each case, the value text and then the d.f.
// text, and one result line out for each case. The browser tests take their
// expected texts from it, so the page is checked against the native rule.
#include <iostream>
#include <string>

#include "probability_text.hpp"

int main() {
    std::string value;
    std::string df;
    while (std::getline(std::cin, value) && std::getline(std::cin, df)) {
        FieldText result = {};
        ProbabilityText(value.c_str(), df.c_str(), result);
        std::cout << result << '\n';
    }
    return 0;
}
