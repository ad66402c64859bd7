# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that make a fresh Debian 12 root: fills the array mirrors with the sources
# ("deb URI SUITE main") of this machine's own apt for bookworm and its updates, else Debian's mirror.
mirrors=()
while read -r uri suite; do
  mirrors+=("deb $uri $suite main")
done < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null |
  sed 's#/ # #' | sort -u | grep -E ' bookworm(-updates|-security)?$' || true)
((${#mirrors[@]})) || mirrors=("deb http://deb.debian.org/debian bookworm main")
