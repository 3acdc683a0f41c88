# Sourced by the benchmarks that compare with pdfinfo (poppler-utils).
# time_pdfinfo PDF RUNS FOLDER: runs pdfinfo RUNS times on PDF, prints
# "pdfinfo: median …" and leaves the median in milliseconds in $pdfinfo_ms.
# pdfinfo's time is that of the whole process, start-up included.
time_pdfinfo() {
  pdf=$1 runs=$2 folder=$3
  echo "pdfinfo says: $(pdfinfo "$pdf" | grep '^Pages:')"
  i=0
  : > "$folder/times"
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    pdfinfo "$pdf" > /dev/null
    end=$(date +%s%N)
    echo $(( end - start )) >> "$folder/times"
    i=$(( i + 1 ))
  done
  sort -n "$folder/times" | awk -v runs="$runs" '
    { t[NR] = $1 }
    END { printf "pdfinfo:                           median %8.2f ms, fastest %8.2f ms, slowest %8.2f ms (%d runs)\n",
          t[int((NR + 1) / 2)] / 1e6, t[1] / 1e6, t[NR] / 1e6, runs }'
  pdfinfo_ms=$(sort -n "$folder/times" | awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] / 1e6 }')
}
