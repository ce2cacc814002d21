#!/usr/bin/env bash
# Compiles the Java classes that declare the native methods and their JUnit tests,
# and runs the tests in a real JVM under -Xcheck:jni. Any JNI warning fails the run.
# Usage: run-jvm-tests.sh LIBRARY_DIR WORK_DIR
set -euo pipefail
lib_dir=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
java_dir=/usr/share/java

rm -rf "$work"
mkdir -p "$work/classes"
compile_path="$java_dir/junit-jupiter-api.jar:$java_dir/opentest4j.jar"
compile_path+=":$java_dir/apiguardian-api.jar:$java_dir/junit-platform-commons.jar"
mapfile -t sources < <(find "$here/src" "$here/test" -name '*.java' | sort)
javac -Xlint:all -Werror -encoding UTF-8 -d "$work/classes" -cp "$compile_path" "${sources[@]}"

set +e
java -Xcheck:jni -Djava.library.path="$lib_dir" \
  -jar "$java_dir/junit-platform-console-standalone.jar" \
  --class-path "$work/classes" --select-package com.quorvan.kelbar.nativetest \
  --disable-banner --disable-ansi-colors --details=tree >"$work/output.txt" 2>&1
status=$?
set -e
cat "$work/output.txt"
if grep -E -q "WARNING|FATAL ERROR|Exception in native" "$work/output.txt"; then
  echo "the JVM reported a JNI problem" >&2
  exit 1
fi
exit "$status"
