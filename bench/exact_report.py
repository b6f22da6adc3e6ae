#!/usr/bin/env python3
"""The exact family's rows for docs/performance.md, from exact_timing's and
exact_r_timing.R's outputs on the same tables, in the same run:
    exact_report.py OURS_TSV R_TSV
Prints markdown: the exact test beside fisher.test (its default workspace's
outcome, and its time with the smallest workspace that lets it finish), then
Monte Carlo with B = 1e5 beside fisher.test and chisq.test with
simulate.p.value, then the exact multinomial test."""
import csv
import sys


def read(path):
    with open(path) as f:
        return list(csv.DictReader(f, delimiter="\t"))


def ms(seconds):
    return "%.3g ms" % (1e3 * float(seconds))


def main():
    ours = {(r["table"], r["method"]): r for r in read(sys.argv[1])}
    theirs = {(r["table"], r["method"]): r for r in read(sys.argv[2])}
    tables = []
    for table, method in ours:
        if table not in tables:
            tables.append(table)
    print("| table | R's default workspace | R, time (workspace) | ours | ours / R |")
    print("|---|---|---|---|---|")
    for t in tables:
        if (t, "default") not in theirs:
            continue
        default = theirs[(t, "default")]["note"]
        default = (
            "p = %.6g" % float(default)
            if default[:1].isdigit()
            else "fails: " + default.split(".")[0].split("(")[0].strip()
        )
        r = theirs.get((t, "exact"))
        o = ours[(t, "exact")]
        r_time = "%s (%s)" % (ms(r["seconds"]), r["note"]) if r else "does not finish"
        ratio = "%.2f" % (float(o["seconds"]) / float(r["seconds"])) if r else ""
        print("| %s | %s | %s | %s | %s |" % (t, default, r_time, ms(o["seconds"]), ratio))
    print()
    print(
        "| table, B = 1e5 | R fisher.test(simulate) | ours, Fisher | ours / R "
        "| R chisq.test(simulate) | ours, Pearson | ours / R |"
    )
    print("|---|---|---|---|---|---|---|")
    for t in tables:
        if (t, "fisher_monte_carlo") not in theirs:
            continue
        rf, rp = theirs[(t, "fisher_monte_carlo")], theirs[(t, "pearson_monte_carlo")]
        of, op = ours[(t, "fisher_monte_carlo")], ours[(t, "pearson_monte_carlo")]
        print(
            "| %s | %s | %s | %.2f | %s | %s | %.2f |"
            % (
                t,
                ms(rf["seconds"]),
                ms(of["seconds"]),
                float(of["seconds"]) / float(rf["seconds"]),
                ms(rp["seconds"]),
                ms(op["seconds"]),
                float(op["seconds"]) / float(rp["seconds"]),
            )
        )
    print()
    print("| exact multinomial test | ours | p |")
    print("|---|---|---|")
    for t in tables:
        if (t, "fisher_monte_carlo") in ours:
            continue
        o = ours[(t, "exact")]
        print("| %s | %s | %.6g |" % (t, ms(o["seconds"]), float(o["p"])))


if __name__ == "__main__":
    main()
