# Writes a C++ source that holds the given files as named resources: byte
# arrays and a table of type, name and bytes, for platform/Resources.h.
# A resource's name is its file's name without the extension.
#   cmake -DOUTPUT=<file.cpp> -DRCDATA=<files> -DBITMAP=<files> -P EmbedResources.cmake
# The file lists are separated by "|" (a ";" would split the command line).

set(arrays "")
set(entries "")
set(count 0)

# Adds one file as the array kData<count> and its table entry.
function(embed_file type path)
  get_filename_component(name "${path}" NAME_WE)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "(................................................................)" "\\1\n" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(arrays "${arrays}// ${name}\nconstexpr std::uint8_t kData${count}[] = {\n${bytes}};\n\n" PARENT_SCOPE)
  set(entries "${entries}    {ResourceType::${type}, \"${name}\", kData${count}, sizeof kData${count}},\n"
      PARENT_SCOPE)
  math(EXPR next "${count} + 1")
  set(count ${next} PARENT_SCOPE)
endfunction()

foreach(type RcData Bitmap)
  string(TOUPPER "${type}" list)
  string(REPLACE "|" ";" files "${${list}}")
  foreach(path IN LISTS files)
    embed_file(${type} "${path}")
  endforeach()
endforeach()

file(WRITE "${OUTPUT}.tmp"
  "// Made by assets/EmbedResources.cmake from the files under assets/.\n"
  "#include \"platform/Resources.h\"\n\n"
  "namespace platform::detail {\n\nnamespace {\n\n"
  "${arrays}"
  "}  // namespace\n\n"
  "const ResourceEntry kResourceEntries[] = {\n${entries}};\n"
  "const std::size_t kResourceCount = ${count};\n\n"
  "}  // namespace platform::detail\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
