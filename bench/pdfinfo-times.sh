# Sourced by the benchmarks that compare with poppler-utils.
# time_runs LABEL RUNS FOLDER COMMAND...: runs COMMAND RUNS times (its output
# dropped), prints "LABEL median …" and leaves the median in milliseconds in
# $median_ms. The time is that of the whole process, start-up included.
# time_pdfinfo PDF RUNS FOLDER: the same for pdfinfo on PDF, printed as
# "pdfinfo: median …", the median left in $pdfinfo_ms.
time_runs() {
  label=$1 runs=$2 folder=$3
  shift 3
  i=0
  : > "$folder/times"
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    echo $(( end - start )) >> "$folder/times"
    i=$(( i + 1 ))
  done
  sort -n "$folder/times" | awk -v runs="$runs" -v label="$label" '
    { t[NR] = $1 }
    END { printf "%-34s median %8.2f ms, fastest %8.2f ms, slowest %8.2f ms (%d runs)\n",
          label, t[int((NR + 1) / 2)] / 1e6, t[1] / 1e6, t[NR] / 1e6, runs }'
  median_ms=$(sort -n "$folder/times" | awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] / 1e6 }')
}

time_pdfinfo() {
  echo "pdfinfo says: $(pdfinfo "$1" | grep '^Pages:')"
  time_runs "pdfinfo:" "$2" "$3" pdfinfo "$1"
  pdfinfo_ms=$median_ms
}
