# Run when installing: writes the desktop entry with the full path of the
# installed program, since the prefix given to the install may differ from
# the configured one. In: VQ_DESKTOP_IN, VQ_DESKTOP_OUT, VQ_BINDIR.
set(bindir "${VQ_BINDIR}")
if(NOT IS_ABSOLUTE "${bindir}")
  set(bindir "${CMAKE_INSTALL_PREFIX}/${bindir}")
endif()
set(program "${bindir}/vornap-qv")
if(program MATCHES "[\r\n\t]")
  message(FATAL_ERROR "The desktop entry cannot name a program path with control characters: ${program}")
endif()

# An Exec argument with reserved characters is quoted, and inside the quotes
# " ` $ \ are escaped; then the value's own escapes double every backslash.
# A percent sign is doubled so that it is no field code.
set(exec "${program}")
if(exec MATCHES "[] \"'\\\\><~|&;$*?#()`[]")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")

set(VQ_DESKTOP_EXEC "${exec}")
configure_file("${VQ_DESKTOP_IN}" "${VQ_DESKTOP_OUT}" @ONLY)
