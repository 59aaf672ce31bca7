# The installed game on its own. MODE=prefix installs into a fresh prefix with
# cmake --install and then moves it elsewhere; MODE=deb builds the Debian package
# with cpack, checks its control fields and unpacks it into a fresh folder. Either
# way the game there starts with no help from the source tree, plays a few frames
# of the first stage and saves its record into its settings folder. The installed
# copy of the upgrade prices is changed first, so the dump shows whose content was read.
#   cmake -DMODE=prefix|deb -DBUILD=build -DCHECK=expect_check -DDIR=tests/install
#         -DVERSION=0.1.0+abc "-DICON_SIZES=48 128" -DOUT=dir -P run_install.cmake
#   (MODE=deb also needs -DCPACK=cpack -DPACKAGE_VERSION=0.1.0)
cmake_minimum_required(VERSION 3.20)
foreach(v MODE BUILD CHECK DIR VERSION ICON_SIZES OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "run_install.cmake needs -D${v}=...")
  endif()
endforeach()
# Everything below is this test's own, made fresh under its output folder.
set(home "${OUT}/home")
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}" "${home}")

if(MODE STREQUAL "prefix")
  set(staged "${OUT}/staged")
  set(prefix "${OUT}/moved")
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${staged}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${status})\n${out}${err}")
  endif()
  # A prefix is found from where the binary is, not where it was installed to.
  file(RENAME "${staged}" "${prefix}")
elseif(MODE STREQUAL "deb")
  foreach(v CPACK PACKAGE_VERSION)
    if(NOT DEFINED ${v})
      message(FATAL_ERROR "run_install.cmake MODE=deb needs -D${v}=...")
    endif()
  endforeach()
  execute_process(COMMAND "${CPACK}" -G DEB -B "${OUT}/package" --config "${BUILD}/CPackConfig.cmake"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(GLOB debs "${OUT}/package/emberstep_*.deb")
  list(LENGTH debs count)
  if(NOT status EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made no single package (${status}, ${count} files)\n${out}${err}")
  endif()
  # The fields apt-get reads: a fresh machine gets every library and the font.
  foreach(field Package Version Architecture Depends)
    execute_process(COMMAND dpkg-deb --field "${debs}" ${field}
      RESULT_VARIABLE status OUTPUT_VARIABLE value ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-deb cannot read ${field} of ${debs}\n${err}")
    endif()
    set(deb_${field} "${value}")
  endforeach()
  if(NOT deb_Package STREQUAL "emberstep" OR NOT deb_Version STREQUAL "${PACKAGE_VERSION}")
    message(FATAL_ERROR "the package is '${deb_Package}' ${deb_Version}, not emberstep ${PACKAGE_VERSION}")
  endif()
  foreach(need libsdl2-2.0-0 libsdl2-ttf-2.0-0 libbox2d2 libstdc\\+\\+6 fonts-dejavu-core)
    if(NOT deb_Depends MATCHES "(^|, )${need}( |,|$)")
      message(FATAL_ERROR "the package does not depend on ${need}: Depends: ${deb_Depends}")
    endif()
  endforeach()
  execute_process(COMMAND dpkg-deb -x "${debs}" "${OUT}/root" RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot unpack ${debs}\n${err}")
  endif()
  set(prefix "${OUT}/root/usr")
else()
  message(FATAL_ERROR "MODE is prefix or deb, not '${MODE}'")
endif()

set(game "${prefix}/bin/emberstep")
set(content "${prefix}/share/emberstep/content")
foreach(f "${game}" "${content}/stages/index.json" "${content}/lang/en.json" "${content}/upgrades.json"
          "${prefix}/share/applications/emberstep.desktop")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "the install tree lacks ${f}")
  endif()
endforeach()

# The desktop entry starts the installed program by name and names the icon installed.
file(READ "${prefix}/share/applications/emberstep.desktop" entry)
foreach(line "Exec=emberstep" "Icon=emberstep" "Type=Application")
  if(NOT entry MATCHES "(^|\n)${line}\n")
    message(FATAL_ERROR "the desktop entry lacks '${line}'")
  endif()
endforeach()
# Each icon is a PNG of its folder's size (width and height are the IHDR's first two words).
foreach(size ${ICON_SIZES})
  set(icon "${prefix}/share/icons/hicolor/${size}x${size}/apps/emberstep.png")
  if(NOT EXISTS "${icon}")
    message(FATAL_ERROR "the install tree lacks ${icon}")
  endif()
  file(READ "${icon}" head LIMIT 24 HEX)
  math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${expected}" 2 -1 expected)
  string(LENGTH "${expected}" digits)
  while(digits LESS 8)
    string(PREPEND expected "0")
    math(EXPR digits "${digits} + 1")
  endwhile()
  string(TOLOWER "89504e470d0a1a0a0000000d49484452${expected}${expected}" want)
  if(NOT head STREQUAL want)
    message(FATAL_ERROR "${icon} is not a ${size}x${size} PNG (starts ${head})")
  endif()
endforeach()

set(env --unset=EMBERSTEP_CONTENT --unset=EMBERSTEP_HOME)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${env} "${game}" --version
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT out STREQUAL "emberstep ${VERSION}\n")
  message(FATAL_ERROR "emberstep --version said '${out}' (${status}), not 'emberstep ${VERSION}'\n${err}")
endif()

file(READ "${content}/upgrades.json" prices)
string(JSON prices SET "${prices}" Heart 0 123)
file(WRITE "${content}/upgrades.json" "${prices}")

execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${env} "EMBERSTEP_HOME=${home}"
                        "${game}" --headless --stage story:1 --seed 1 --scenario "${DIR}/installed_start.scn"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed game failed (${status})\n${err}")
endif()
file(WRITE "${OUT}/installed_start.out" "${out}")
execute_process(COMMAND "${CHECK}" "${DIR}/installed_start.expect" "${OUT}/installed_start.out"
  RESULT_VARIABLE status OUTPUT_VARIABLE failures ERROR_VARIABLE failures)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed game's dumps do not meet installed_start.expect\n${failures}")
endif()

# The record is in the settings folder the run was given.
set(settings "${home}/settings.json")
if(NOT EXISTS "${settings}")
  message(FATAL_ERROR "the installed game saved no ${settings}")
endif()
file(READ "${settings}" saved)
string(JSON record ERROR_VARIABLE bad GET "${saved}" values QuorvaleEmberstepSaveData)
if(bad)
  message(FATAL_ERROR "${settings} holds no record: ${bad}")
endif()
string(JSON stage ERROR_VARIABLE bad GET "${record}" Obs_stageData)
if(bad OR NOT stage EQUAL 1)
  message(FATAL_ERROR "the saved record is not a first player's: ${record}")
endif()
