<%
-- Groups, for administrators: every group with members, each leading to
-- its users.
local frame = require("frame")
local sv = frame.Start()
local msg = frame.Msg
frame.TakeLogin()
frame.Header{title = msg("SiteGroupsTitle")}
if not frame.IsAdmin() then
  Response.Write(msg("SiteAdminOnly"))
  sv:Login()
else
  sv.TargetFile = "users.lp" %>
<section class="qvGroupList">
<% qvTome.Book():ListGroups('<img src="' .. sv.vImageDir .. 'mark_book.gif" width="16" height="16" alt=""> ') %>
</section>
<p><a href="users.lp?lang=<%= frame.choice %>"><%= msg("SiteAllUsers") %></a></p>
<% end %>

<% frame.Footer() %>
