# R's side of the exact family's benchmark: for each table of
# exact_tables.tsv, fisher.test with its default workspace (its p, or the
# error it stops with), then with the smallest workspace of 2e5 · 4^k that
# lets it finish, timed; and fisher.test(simulate.p.value = TRUE) and
# chisq.test(simulate.p.value = TRUE) with B = 1e5. Times are CPU (user +
# system) seconds per call, each call repeated until 0.5 s have passed.
#   Rscript exact_r_timing.R TABLES_TSV
args <- commandArgs(trailingOnly = TRUE)
lines <- readLines(args[1])
lines <- lines[!grepl("^#", lines) & nzchar(lines)]
per_call <- function(f) {
  calls <- 0
  spent <- 0
  while (spent < 0.5) {
    t <- system.time(f())
    spent <- spent + t[["user.self"]] + t[["sys.self"]]
    calls <- calls + 1
  }
  spent / calls
}
cat("table\tmethod\tseconds\tp\tnote\n")
for (line in lines) {
  f <- strsplit(line, "\t")[[1]]
  if (f[2] != "fisher") next
  m <- matrix(as.numeric(strsplit(f[5], " ")[[1]]), as.integer(f[3]), byrow = TRUE)
  default <- tryCatch(sprintf("%.17g", fisher.test(m)$p.value),
                      error = function(e) gsub("[\t\n]", " ", conditionMessage(e)))
  cat(f[1], "default", "", "", default, sep = "\t")
  cat("\n")
  for (k in 0:6) {
    w <- 2e5 * 4^k
    p <- tryCatch(fisher.test(m, workspace = w)$p.value, error = function(e) NA)
    if (!is.na(p)) break
  }
  if (!is.na(p)) {
    s <- per_call(function() fisher.test(m, workspace = w))
    cat(f[1], "exact", s, sprintf("%.17g", p), sprintf("workspace %g", w), sep = "\t")
    cat("\n")
  }
  set.seed(1)
  s <- per_call(function() fisher.test(m, simulate.p.value = TRUE, B = 1e5))
  cat(f[1], "fisher_monte_carlo", s, "", "", sep = "\t")
  cat("\n")
  s <- per_call(function() suppressWarnings(chisq.test(m, simulate.p.value = TRUE, B = 1e5)))
  cat(f[1], "pearson_monte_carlo", s, "", "", sep = "\t")
  cat("\n")
}
