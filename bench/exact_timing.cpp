// CPU time per call of the exact family on the tables of exact_tables.tsv:
// the exact test, and Monte Carlo with B = 1e5 for Fisher's and Pearson's
// tests. Process CPU time, not wall time, so that a machine shared with other
// work still gives the figures; each call is repeated until 0.5 s of CPU time
// has passed. Prints a tab-separated line per table and method; exact_report.py
// sets them beside R's (exact_r_timing.R).
//   exact_timing TABLES_TSV
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "chisquare/exact.hpp"

namespace {

double cpu_seconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <class Call>
double seconds_per_call(Call call) {
    const double start = cpu_seconds();
    int calls = 0;
    do {
        call();
        ++calls;
    } while (cpu_seconds() - start < 0.5);
    return (cpu_seconds() - start) / calls;
}

std::vector<double> numbers(const std::string& text) {
    std::vector<double> v;
    std::istringstream in(text);
    for (double x; in >> x;) v.push_back(x);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: exact_timing TABLES_TSV\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::string line;
    std::cout.precision(17);
    std::cout << "table\tmethod\tseconds\tp\n";
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string s; std::getline(fields, s, '\t');) f.push_back(s);
        const std::string& name = f.at(0);
        const int rows = std::stoi(f.at(2)), cols = std::stoi(f.at(3));
        const std::vector<double> counts = numbers(f.at(4));
        ChiSquare::ExactResult r;
        if (f.at(1) == "multinomial") {
            const std::vector<double> shares = numbers(f.at(5));
            const double s =
                seconds_per_call([&] { r = ChiSquare::multinomial_exact(counts, shares); });
            std::cout << name << "\texact\t" << s << '\t' << r.p_value << '\n';
            continue;
        }
        double s = seconds_per_call([&] { r = ChiSquare::fisher_exact(counts, rows, cols); });
        std::cout << name << "\texact\t" << s << '\t' << r.p_value << '\n';
        s = seconds_per_call(
            [&] { r = ChiSquare::fisher_monte_carlo(counts, rows, cols, 1e5, 1); });
        std::cout << name << "\tfisher_monte_carlo\t" << s << '\t' << r.p_value << '\n';
        s = seconds_per_call(
            [&] { r = ChiSquare::pearson_monte_carlo(counts, rows, cols, 1e5, 1); });
        std::cout << name << "\tpearson_monte_carlo\t" << s << '\t' << r.p_value << '\n';
    }
}
