# Cross build for 32-bit ARM Linux (hard float) with Debian's toolchain; tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7-a)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
# Android armeabi-v7a has NEON as its baseline. GCC's notes that the passing of
# 64-bit types changed in GCC 7.1 concern only code built by older compilers.
set(CMAKE_C_FLAGS_INIT "-march=armv7-a -mfpu=neon -mfloat-abi=hard -Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-march=armv7-a -mfpu=neon -mfloat-abi=hard -Wno-psabi")
# The toolchain's own libraries by path: the loader looks in /lib/arm-linux-gnueabihf first,
# which -L's tree lacks, so qemu hands it the host's folder; once that architecture's
# Debian packages are installed (multiarch) it holds another build of libc, and
# threads and forked children hang or crash.
set(CMAKE_CROSSCOMPILING_EMULATOR
  qemu-arm;-L;/usr/arm-linux-gnueabihf;-E;LD_LIBRARY_PATH=/usr/arm-linux-gnueabihf/lib)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
# jni.h is architecture-neutral and comes from the host JDK.
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
